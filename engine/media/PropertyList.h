#pragma once
// XML property lists (the "plist" documents of designers' tools) read into
// a Value: dict -> ValueMap, array -> ValueVector, string/date/data ->
// string (data stays base64 text), integer -> int, real -> float,
// true/false -> bool. Nesting deeper than kMaxDepth, a dict key without a
// value, an integer out of range or an unknown element refuses the whole
// document with a message.
#include <string>

#include "engine/core/Value.h"

namespace eng {

constexpr int kPropertyListMaxDepth = 64;

// The top-level value of the document; false with `error` set on refusal.
bool parsePropertyList(const std::string& xml, Value* out, std::string* error);
// The same for a file read through FileUtils.
bool readPropertyListFile(const std::string& file, Value* out, std::string* error);

}  // namespace eng
