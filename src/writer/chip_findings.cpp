/*
 * Turns ChipFindings into named text fields and then into JSON members. FindingFields always
 * yields the same twelve fields in the same order. A field's text is empty when its optional is
 * absent or the read was not classified the way the field needs. FindingJsonMembers drops the
 * empty fields and quotes the rest according to each field's flag.
 */
#include "writer/chip_findings.h"

#include "platform/hex_text.h"
#include "writer/data_bits.h"
#include "writer/json_string.h"

namespace romwriter {
namespace {

// "D5=0 D7=1"
std::string StuckBitsText(const std::vector<StuckDataBit>& bits) {
  std::string text;
  for (const StuckDataBit& bit : bits) {
    // Entries after the first get a leading space: {5,0},{7,1} give "D5=0 D7=1".
    text += (text.empty() ? "D" : " D") + std::to_string(bit.bit) + "=" + std::to_string(bit.value);
  }
  return text;
}

}  // namespace

std::vector<FindingField> FindingFields(const ChipFindings& findings) {
  // Pointers to the optionals' values, null when absent, so each field below tests a single
  // pointer.
  const ChipReadAnalysis* read = findings.contents ? &*findings.contents : nullptr;
  const ReadDisagreement* reads = findings.readsDiffer ? &*findings.readsDiffer : nullptr;
  const DifferenceClasses* classes = findings.differences ? &*findings.differences : nullptr;
  // True only with an analysis whose contents match, so fill_byte, copies and blank_from stay
  // empty for any other classification.
  const auto is = [read](ChipContents contents) { return read && read->contents == contents; };
  // Fields left unquoted (copies, reads_differ and the needs_ counts) come out as bare JSON
  // numbers. one_bit turns the bit index into a mask for DataBitNames, e.g. 3 becomes 0x08.
  return {
      {"chip_contents", read ? std::string(ChipContentsName(read->contents)) : "", true},
      {"fill_byte", is(ChipContents::OneByte) ? HexText(read->fillByte, 2) : "", true},
      {"smaller_type", read ? std::string(read->smallerType) : "", true},
      {"copies", is(ChipContents::Repeated) ? std::to_string(read->copies) : ""},
      {"blank_from",
       is(ChipContents::UpperBlank) ? HexText(static_cast<unsigned>(read->blankFrom), 4) : "",
       true},
      {"stuck_bits", read ? StuckBitsText(read->stuckBits) : "", true},
      {"reads_differ", reads ? std::to_string(reads->count) : ""},
      {"reads_differing_bits", reads ? DataBitNames(reads->bits) : "", true},
      {"needs_erase", classes ? std::to_string(classes->needsErase) : ""},
      {"needs_programming", classes ? std::to_string(classes->needsProgramming) : ""},
      {"needs_both", classes ? std::to_string(classes->needsBoth) : ""},
      {"one_bit",
       classes && classes->oneBit ? DataBitNames(static_cast<std::uint8_t>(1u << *classes->oneBit))
                                  : "",
       true},
  };
}

std::string FindingJsonMembers(const ChipFindings& findings) {
  std::string members;
  for (const FindingField& field : FindingFields(findings)) {
    // An empty field is left out rather than written as "". The leading comma lets the caller
    // append these members after its own.
    if (field.text.empty()) continue;
    members += ',';
    members += JsonString(field.name);
    members += ':';
    members += field.quoted ? JsonString(field.text) : field.text;
  }
  return members;
}

}  // namespace romwriter
