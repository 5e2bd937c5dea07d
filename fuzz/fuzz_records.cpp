// libFuzzer: the record reader over every record of the save store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (const Records::Shape* shape : Records::allLists()) {
        std::vector<int> v = Records::parse(text, *shape);
        if (v.size() != shape->fields()) std::abort();
        for (size_t i = 0; i < v.size(); ++i) {
            bool allowed = false;
            for (int a : shape->allowed[i]) allowed |= a == v[i];
            if (!allowed) std::abort();  // a field reads as one of its values, always
        }
        // What is well formed reads back exactly as written.
        if (Records::wellFormed(text, *shape) && Records::parse(Records::joinInts(v), *shape) != v) std::abort();
    }
    return 0;
}
