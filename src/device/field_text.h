#pragma once
// The text of a value field on the parameter, on-line and event screens. All
// three screens format by one set of rules (type, display mode, width,
// decimals); they differ only in a few details:
//
//                 parameter screen              on-line and event screens
//   "R" fixed     width - decimals significant  width significant digits
//   "N"           first bit text with the       last bit text with the number;
//                 number, else the one at that  none: a blank
//                 position (from 1)
//   "S"           empty or code-0 text shows    the text as it is
//                 dots
//   off-line      never cleared                 cleared results shown
//
// Numbers are right-aligned with blanks to the width and never cut; "S" texts
// are cut or filled with blanks to exactly the width.

#include <string>

#include "device/device_model.h"

namespace kestron {

// The text of a parameter field.
std::string ParameterFieldText(const TScreen_field& field, const TPara_valtozok& parameter,
                               const DeviceTypeModel& model);

// The text of an on-line field from its evaluator. While the program is off-line
// the field shows cleared results: 0, an empty text, and for "N" the
// evaluator's false code. The evaluator itself is left as it is.
std::string OnlineFieldText(const TScreen_field& field, const TOnLine_kiertekelo& evaluator,
                            const DeviceTypeModel& model, bool offline);

// The text of an event field from its event evaluator; formatted as on-line.
// Cleared results are shown only while off-line with no events loaded (the
// demonstration picture); loaded events always show their values.
std::string EventFieldText(const TScreen_field& field, const TOnLine_kiertekelo& evaluator,
                           const DeviceTypeModel& model, bool offline, bool events_loaded);

// A real in fixed notation: rounded (halves away from zero) to at most
// `precision` significant digits (2 to 18) and `digits` digits after the point
// (0 to 18), then written with exactly `digits` digits after the point. A value
// with more integer digits than the precision is written in short scientific
// form instead (1.235E06, at least `digits` exponent digits up to 4).
// NaN and infinities read "NAN", "INF" and "-INF".
std::string FixedRealText(double value, int precision, int digits);

// A real in exponent notation: one digit, the point, precision - 1 digits
// (precision 2 to 18), "E", the exponent's sign and at least `digits` exponent
// digits (0 to 4), as in 3.142E+00.
std::string ExponentRealText(double value, int precision, int digits);

}  // namespace kestron
