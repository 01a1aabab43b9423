#pragma once
// The return buffer of the Otto stand-ins: the text of the last call.
#include <string>

namespace fakeotto {
struct Puffer {
    std::string text;
};
}  // namespace fakeotto
