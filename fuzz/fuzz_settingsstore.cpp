// The typed settings store on a settings.ini as the user (or an old version, or a broken disk) may leave it: the
// whole file read into typed values (defaults for what cannot be read), written back, and read again; the second
// write must give the bytes of the first. The input is the file's bytes (GBK). Each run writes files, so this
// target is slower than the in-memory ones.

#include "fuzzsupport.h"

#include "foundation/settings/settingsstore.h"

#include <QDir>
#include <QFile>

using namespace rs;
using namespace rs::fuzz;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes = inputBytes(data, size);
    SettingsStore store(scratchDir().path());
    QDir().mkpath(store.settingsDir());
    {
        QFile file(store.iniPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes.data(), bytes.size()) != bytes.size())
            fail("settings.ini could not be written");
    }
    check(store.ReadSettings(SettingsGroup::WholeFile), "a readable settings.ini is read");
    check(store.values() != nullptr, "the store holds values after a read");
    check(store.WriteSettings(SettingsGroup::WholeFile), "the values read are written");
    const QByteArray written = readFile(store.iniPath());
    check(store.ReadSettings(SettingsGroup::WholeFile), "the file written is read again");
    check(store.WriteSettings(SettingsGroup::WholeFile), "the values read again are written");
    check(readFile(store.iniPath()) == written, "values written and read again are written the same");
    return 0;
}
