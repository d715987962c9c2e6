// libFuzzer target: the reader of overdose.xml (xml_member.h).
#include "xml_member.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzXmlMember(TXmlMember::Overdose, data, size);
}
