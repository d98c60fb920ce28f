// Writing the payload fragments: field texts escaped as XML character data,
// and numbers in fixed-point form with a point whatever the host's locale.
// Everything appends to one growing text, so a large payload is built in
// linear time.
#pragma once

#include <string>
#include <string_view>

// Appends `text` with & < > " and ' written as the predefined entities.
void AppendEscapedXml(std::u16string& out, std::u16string_view text);

// Appends `value` as "%.Nf" would write it under the "C" locale, but only
// when it is greater than 0 (not for 0, negatives or not-a-number).
void AppendPositiveFixed(std::u16string& out, double value, int decimals);

// Appends <name>escaped text</name>.
void AppendTextElement(std::u16string& out, std::u16string_view name, std::u16string_view text);

// Appends <name>number</name>, the number as AppendPositiveFixed writes it.
void AppendNumberElement(std::u16string& out, std::u16string_view name, double value, int decimals);
