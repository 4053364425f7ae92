// Where the player stood: any bytes either read as a place or are refused with a reason; a place
// read is one the player could have saved (its entry inside its list, no negative number), and
// what is written of it reads back the same.
#include "fuzz/fuzz_target.h"

#include "session/kept_place.h"

namespace ksr::fuzz {

std::vector<QByteArray> Seeds() {
    return {"entries=3\nentry=1\nposition=4200\n", "entries=0\nentry=-1\nposition=0\nloop=Track\nshuffle=true\n",
            "# c\r\n\r\nentries=2\r\n", "entries=2\nentries=2\n", "entry=5\n", "entries=9\nx==y\n=z\n",
            QByteArray("entries=1\0", 10)};
}

}  // namespace ksr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksr;
    const KeptPlaceRead read = ParseKeptPlace(fuzz::Bytes(data, size));
    KSR_FUZZ_CHECK(read.place.has_value() == read.error.isEmpty());
    if (!read.place) return 0;
    const KeptPlace& place = *read.place;
    KSR_FUZZ_CHECK(place.entries >= 0 && place.positionMs >= 0);
    KSR_FUZZ_CHECK(place.entry >= -1 && place.entry < place.entries);
    const KeptPlaceRead again = ParseKeptPlace(FormatKeptPlace(place));
    KSR_FUZZ_CHECK(again.place && *again.place == place);
    return 0;
}
