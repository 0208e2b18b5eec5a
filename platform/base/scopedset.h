// Sets a variable for the length of a scope and sets its earlier value back
// however the scope ends (a return, an exception), so nested scopes each
// leave it as they found it.
#pragma once

namespace hmi {

template <class T>
class ScopedSet {
 public:
  ScopedSet(T& variable, T value) : m_variable(variable), m_saved(variable) { variable = value; }
  ~ScopedSet() { m_variable = m_saved; }
  ScopedSet(const ScopedSet&) = delete;
  ScopedSet& operator=(const ScopedSet&) = delete;

 private:
  T& m_variable;
  T m_saved;
};

}  // namespace hmi
