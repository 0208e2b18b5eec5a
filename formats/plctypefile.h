// The PLC type file (PLCType.plb, and the same text in a driver package's text
// part and in Norrel.plb): 8-bit text of PLC type blocks. A block is a header
// of quoted fields ended by ';', then one address-type row per line of nine
// quoted fields, with ';' on the last row's line; blocks are separated by an
// empty line (CR LF CR LF stands before every header line but the first) and
// the file ends with a line holding the quoted field "End". Text outside quotes
// is ignored. Every reader of the suite (editor, emulator, launcher, transfer
// program, address viewer) takes its grammar and letters from here.
#pragma once

#include <string_view>

#include "platform/base/types.h"

namespace hmi::plctype {

inline constexpr char kFileName[] = "PLCType.plb";
// The text part of the external driver's package, as the launcher writes it.
inline constexpr char kDriverTextFileName[] = "Norrel.plb";

inline constexpr char kQuote = '"';
inline constexpr char kBlockEnd = ';';     // ends a header, and a block's last row
inline constexpr char kRowEnd = '\r';      // ends a row line
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kEndField = "End";  // exactly so: "end" is no end

// Capacities of the editor's library.
inline constexpr int kMaxPlcTypes = 200;
inline constexpr int kMaxRows = 255;

// Header fields, counted from 1.
enum HeaderField { kHeaderId = 1, kHeaderName, kHeaderDriver, kHeaderSimulator, kHeaderDigit };

// Row fields, counted from 1.
enum RowField {
    kRowKind = 1,
    kRowName,
    kRowCode,
    kRowRadix,
    kRowMax,
    kRowMin,
    kRowFormat,
    kRowOffset,
    kRowWordOffset,
};
inline constexpr int kRowFieldCount = 9;

// Device kinds (row field 1: B bit, W word; a row never filled stays free).
enum DeviceKind : BYTE { kBitDevice = 0, kWordDevice = 1, kFreeRow = 2 };

// Radix codes (row field 4).
enum Radix : BYTE {
    kRadixDecimal = 0,  // D
    kRadixHex = 1,      // H
    kRadixOctal = 2,    // O
    kRadixOther = 3,    // any other letter
    kRadixTwoPart = 4,  // T: two 1-based parts
    kRadixK = 6,        // K: two parts, 64 per first part
    kRadixUnit = 8,     // U: unit, slot and bit
    kRadixQ1 = 9,       // Q1: digit and 0..4095
    kRadixQ2 = 10,      // Q2: digit and 4096..8191
};

// Format codes of bit devices (row field 7 on a bit row).
enum BitFormat : BYTE {
    kBitDecimal = 0,  // D: two decimal bit digits
    kBitHex = 1,      // H: one hexadecimal bit digit
    kBitOctal = 2,    // O: one octal bit digit, byte-wise
    kBitNone = 3,     // N: the whole text is a bit number
    kBitThree = 5,    // R: three decimal digits
    kBitPair = 7,     // P: two digits, byte-wise
};

// Format codes of word devices (row field 7 on a word row).
enum WordFormat : BYTE { kWordByte = 0, kWordWord = 1, kWordDouble = 2, kWordF = 3, kWordE = 4 };

constexpr char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

constexpr BYTE RadixCode(std::string_view field) {
    switch (field.empty() ? '\0' : UpperAscii(field[0])) {
        case 'D': return kRadixDecimal;
        case 'H': return kRadixHex;
        case 'O': return kRadixOctal;
        case 'T': return kRadixTwoPart;
        case 'K': return kRadixK;
        case 'U': return kRadixUnit;
        case 'Q':
            if (field.size() > 1 && field[1] == '1') return kRadixQ1;
            if (field.size() > 1 && field[1] == '2') return kRadixQ2;
            return kRadixOther;
        default: return kRadixOther;
    }
}

constexpr BYTE BitFormatCode(std::string_view field) {
    switch (field.empty() ? '\0' : UpperAscii(field[0])) {
        case 'D': return kBitDecimal;
        case 'H': return kBitHex;
        case 'O': return kBitOctal;
        case 'R': return kBitThree;
        case 'P': return kBitPair;
        default: return kBitNone;
    }
}

constexpr BYTE WordFormatCode(std::string_view field) {
    switch (field.empty() ? '\0' : UpperAscii(field[0])) {
        case 'W': return kWordWord;
        case 'D': return kWordDouble;
        case 'F': return kWordF;
        case 'E': return kWordE;
        default: return kWordByte;
    }
}

}  // namespace hmi::plctype
