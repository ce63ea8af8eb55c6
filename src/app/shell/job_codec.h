// The parts of a job file as JSON values: profiles with their outlines,
// layouts and the result. Every field a profile, a layout or a result
// holds is written, numbers exactly, so a value read back is the value
// written. Decoding checks kinds and ranges and throws TJobFault naming
// the place in the file ("result.layouts[2].placements[0]: ...").
#pragma once

#include <stdexcept>
#include <string>

#include "base/json.h"
#include "engine/run_result.h"

class TJobFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

TJson EncodeProfiles(const TH_Profiles& profiles);
TJson EncodeResult(const TRunResult& result);

TH_Profiles DecodeProfiles(const TJson& value, const std::string& where);
TRunResult DecodeResult(const TJson& value, const std::string& where);

// Reading helpers shared with the file level: the member `key` of an
// object, of the wanted kind; a missing member or one of another kind
// throws TJobFault.
const TJson& Member(const TJson& object, const char* key, const std::string& where);
int IntOf(const TJson& value, const std::string& where);
bool BoolOf(const TJson& value, const std::string& where);
const std::string& StringOf(const TJson& value, const std::string& where);
