// A whole result as text, every number by its exact bits: the stored golden
// results and the comparisons of two runs that must agree bit for bit.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "base/numtext.h"
#include "engine/layout.h"

// A double as its exact bit pattern, then readable.
inline std::string Bits(double v) {
  const std::uint64_t u = std::bit_cast<std::uint64_t>(v);
  static const char* const hex = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 0; i < 16; ++i) s[static_cast<size_t>(i)] = hex[(u >> (60 - 4 * i)) & 0xF];
  return s + "(" + FloatToStr(v, '.') + ")";
}

// A whole result, every number by its bits.
inline std::string DescribeResult(const std::string& message, const TH_Schemes& result) {
  std::string out = "message: " + message + "\n";
  for (int i = 0; i < result.length(); ++i) {
    const TH_Layout& l = *result[i];
    out += "layout " + IntToStr(i) + " panel " + l.container_profile.GUID + " num " +
           IntToStr(l.container_profile.Num) + " util " + Bits(l.Util) + " nest_power " + Bits(l.nest_power) +
           " cost " + Bits(l.container_profile.cost) + "\n  ledger";
    for (const TH_ID_QTY& e : l.numbers.guids_qty) out += " " + e.GUID + ":" + IntToStr(e.quanity);
    out += "\n";
    for (const TH_Profile& p : l.profiles.profiles) {
      out += "  profile " + p.GUID + " nfr " + IntToStr(p.no_found_range) + " area " + Bits(p.Area) + " m";
      for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) out += " " + Bits(p.my_matrix.M[r][c]);
      }
      out += "\n";
    }
  }
  return out;
}

