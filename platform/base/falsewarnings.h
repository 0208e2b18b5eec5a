// Compiler warnings known to be false, silenced around the one statement
// that draws them and nowhere else.
#pragma once

// HMI_GCC_FALSE_WARNING("-Wname", statement;) keeps GCC's warning -Wname off
// for the statement it wraps; other compilers (clang knows not every GCC
// warning name) take the statement as it is. Each use says why the report is
// false.
#if defined(__GNUC__) && !defined(__clang__)
#define HMI_GCC_PRAGMA(text) _Pragma(#text)
#define HMI_GCC_FALSE_WARNING(warning, ...)                                              \
  HMI_GCC_PRAGMA(GCC diagnostic push) HMI_GCC_PRAGMA(GCC diagnostic ignored warning) \
      __VA_ARGS__ HMI_GCC_PRAGMA(GCC diagnostic pop)
#else
#define HMI_GCC_FALSE_WARNING(warning, ...) __VA_ARGS__
#endif

// GCC 12 at -O2 and above reports -Wrestrict in char_traits.h ("__builtin_memcpy
// ... may overlap") where a string literal goes in front of a temporary
// std::string ("(" + std::to_string(n)) or is assigned to a string: once
// inlined, it follows the branch of basic_string::_M_replace for a source that
// lies inside the string itself, which a literal never does (GCC bugs 105329
// and 105651).
#define HMI_LITERAL_JOIN(...) HMI_GCC_FALSE_WARNING("-Wrestrict", __VA_ARGS__)
