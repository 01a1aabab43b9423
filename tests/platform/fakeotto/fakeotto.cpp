// A stand-in for Otto with an instance, return buffers and the version call,
// and no download. It counts the buffers it has handed out and not got back,
// so that a test sees every buffer released.
#include "fakeottopuffer.h"

namespace {
struct Instanz {};
int offen = 0;
}  // namespace

using fakeotto::Puffer;

extern "C" {

__attribute__((visibility("default"))) int OttoInstanzErzeugen(const char*, void*, void*, void** instanz) {
    *instanz = new Instanz;
    return 0;
}
__attribute__((visibility("default"))) int OttoInstanzFreigeben(void* instanz) {
    delete static_cast<Instanz*>(instanz);
    return 0;
}
__attribute__((visibility("default"))) int OttoRueckgabepufferErzeugen(void* instanz, void** puffer) {
    if (!instanz) return 610301200;
    *puffer = new Puffer;
    ++offen;
    return 0;
}
__attribute__((visibility("default"))) const char* OttoRueckgabepufferInhalt(void* p) {
    return static_cast<Puffer*>(p)->text.c_str();
}
__attribute__((visibility("default"))) int OttoRueckgabepufferFreigeben(void* p) {
    delete static_cast<Puffer*>(p);
    --offen;
    return 0;
}
__attribute__((visibility("default"))) int OttoVersion(void* p) {
    static_cast<Puffer*>(p)->text = "Otto 41.2.7";
    return 0;
}
__attribute__((visibility("default"))) int FakeOttoOffenePuffer() { return offen; }
}
