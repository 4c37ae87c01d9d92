// Checks every IID and vtable slot of our WebView2 declarations against the published table
// (tests/data/webview2/abi.tsv). The slots come from the declarations themselves, through g++'s
// representation of pointers to virtual member functions; the table rows are generated from the
// data file, so a method missing from the declarations does not compile.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "test_report.h"
#include "webview2/abi/interfaces.h"

namespace {

// Itanium C++ ABI, which mingw-w64 g++ follows on x86-64: a pointer to a virtual member function
// holds 1 + the function's byte offset in the vtable and a zero this-adjustment for a single base
// chain. -1 for anything else.
template <class Method>
std::ptrdiff_t vtable_slot(Method method) {
  struct Representation {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  };
  static_assert(sizeof(Method) == sizeof(Representation));
  Representation representation;
  std::memcpy(&representation, &method, sizeof representation);
  if ((representation.pointer & 1) == 0 || representation.adjustment != 0) return -1;
  return static_cast<std::ptrdiff_t>((representation.pointer - 1) / sizeof(void*));
}

// Shows that vtable_slot reads the representation right: the slot it computes is the vtable
// entry a call through the pointer actually reaches.
struct Probe {
  virtual int first() { return 100; }
  virtual int second() { return 101; }
  virtual int third() { return 102; }

 protected:
  ~Probe() = default;
};
struct ConcreteProbe final : Probe {};

bool slot_decoding_works() {
  ConcreteProbe probe;
  using Entry = int (*)(Probe*);
  const Entry* vtable = nullptr;
  std::memcpy(&vtable, static_cast<const void*>(&probe), sizeof vtable);
  const auto slot = vtable_slot(&Probe::third);
  return slot == 2 && vtable[slot](&probe) == 102 && vtable_slot(&IUnknown::AddRef) == 1 &&
         vtable_slot(&IUnknown::Release) == 2;
}

std::string lowercase_iid(const GUID& iid) {
  char text[37];
  std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(iid.Data1), iid.Data2, iid.Data3, iid.Data4[0],
                iid.Data4[1], iid.Data4[2], iid.Data4[3], iid.Data4[4], iid.Data4[5], iid.Data4[6],
                iid.Data4[7]);
  return text;
}

namespace report = larkomir::test_report;

int rows = 0;

void check(const char* interface_name, const char* method, std::ptrdiff_t expected_slot,
           std::ptrdiff_t slot, const char* expected_iid, const GUID& iid) {
  ++rows;
  if (slot != expected_slot) {
    report::fail(std::string{interface_name} + "::" + method + ": slot " + std::to_string(slot) +
                 ", table says " + std::to_string(expected_slot));
  }
  if (lowercase_iid(iid) != expected_iid) {
    report::fail(std::string{interface_name} + ": IID " + lowercase_iid(iid) + ", table says " +
                 expected_iid);
  }
}

}  // namespace

int main() {
  if (!slot_decoding_works()) {
    report::fail("pointer-to-virtual-member representation is not the one this test reads");
    return report::print();
  }
#define LARKOMIR_ABI_ROW(name, base, method, slot, iid)                           \
  static_assert(std::is_base_of_v<base, name>, #name " must derive from " #base); \
  check(#name, #method, slot, vtable_slot(&name::method), iid, __uuidof(name));
#include "abi_table.inc"
#undef LARKOMIR_ABI_ROW
  std::printf("%d table rows checked\n", rows);
  report::expect(rows > 0, "the table has rows");
  return report::print();
}
