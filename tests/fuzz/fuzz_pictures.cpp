// Date and time pictures: any text reads or is refused; a date read in a picture that writes
// the whole date (four-digit year) formats back to text that reads as the same date.
#include <string>
#include <string_view>

#include "core/pictures.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const kDatePictures[] = {"d1",  "d2",  "d3",  "d4",  "d5",  "d6",  "d7",
                                                "d8",  "d9",  "d10", "d11", "d12", "d13", "d14",
                                                "d15", "d16", "d17", "d18", "d19", "n4b"};
    static const char* const kTimePictures[] = {"T3", "t3", "t5", "T7"};
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* picture = kDatePictures[data[0] % std::size(kDatePictures)];
    if (const auto date = qv::parseDatePicture(text, picture); date && *date != 0) {
        const std::string written = qv::formatDatePicture(*date, picture);
        const std::string_view p(picture);
        const bool whole = p == "d2" || p == "d3" || p == "d4" || p == "d6" || p == "d8" ||
                           p == "d10" || p == "d12" || p == "d19";
        if (whole) QV_FUZZ_CHECK(qv::parseDatePicture(written, picture) == date);
    }
    const char* timePicture = kTimePictures[data[0] % std::size(kTimePictures)];
    if (const auto time = qv::parseTimePicture(text, timePicture); time && *time != 0)
        qv::formatTimePicture(*time, timePicture);
    qv::FormatDate(static_cast<qv::Date>(size * 977), text);
    return 0;
}
