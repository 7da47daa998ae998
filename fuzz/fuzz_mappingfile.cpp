// The mapping file that `mapping import` reads: whatever the bytes, the reader either refuses them with a reason or
// gives categories that, written and read again, come back as they were.

#include "fuzzsupport.h"

#include "mapping/mappingfile.h"

using namespace rs;
using namespace rs::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const MappingFileRead read = ReadMappingFile(inputBytes(data, size).toByteArray());
    if (!read.ok()) {
        check(read.categories.isEmpty(), "a refused file gives nothing");
        check(!read.error.isEmpty(), "a refusal says why");
        return 0;
    }
    const QByteArray written = WriteMappingFile(read.categories);
    const MappingFileRead again = ReadMappingFile(written);
    check(again.ok(), "a written file reads", again.error);
    check(WriteMappingFile(again.categories) == written, "a file read and written again is the same");
    return 0;
}
