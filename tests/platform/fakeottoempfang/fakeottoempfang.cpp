// The download of the Otto stand-in (built together with fakeotto.cpp): each
// object comes in blocks, one per OttoEmpfangFortsetzen, the last call leaving
// the buffer empty. The object "geteilt" is cut inside a name and inside a
// multi-byte character; the object "abbruch" fails after its first block.
#include <cstring>
#include <string>
#include <vector>

#include "../fakeotto/fakeottopuffer.h"

namespace {
struct Empfang {
    std::vector<std::string> bloecke;
    std::size_t naechster = 0;
    bool abbrechen = false;
};
}  // namespace

using fakeotto::Puffer;

extern "C" {

__attribute__((visibility("default"))) int OttoEmpfangBeginnen(void* instanz, const char* objektId, void*, const char*,
                                                               void** empfang) {
    if (!instanz) return 610301200;
    auto* e = new Empfang;
    // "Müller": the ü is cut between its two bytes.
    e->bloecke = {"<Liste><Name>M\xC3", "\xBCl", "ler</Name></Li", "ste>"};
    e->abbrechen = std::strcmp(objektId, "abbruch") == 0;
    *empfang = e;
    return 0;
}
__attribute__((visibility("default"))) int OttoEmpfangFortsetzen(void* empfang, void* puffer) {
    auto* e = static_cast<Empfang*>(empfang);
    auto* p = static_cast<Puffer*>(puffer);
    if (e->abbrechen && e->naechster == 1) {
        p->text = "ste>";
        return 610301202;
    }
    p->text = e->naechster < e->bloecke.size() ? e->bloecke[e->naechster++] : std::string();
    return 0;
}
__attribute__((visibility("default"))) int OttoEmpfangBeenden(void* empfang) {
    delete static_cast<Empfang*>(empfang);
    return 0;
}
}
