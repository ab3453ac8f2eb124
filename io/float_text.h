#pragma once

// A float kept in a JSON number. JSON numbers are read as doubles, so a float
// is stored as the double nearest to its shortest decimal text ("0.1", not
// "0.10000000149011612"), and read back as the float whose text that was.
namespace float_text {

double toJsonNumber(float value);
float fromJsonNumber(double number);

} // namespace float_text
