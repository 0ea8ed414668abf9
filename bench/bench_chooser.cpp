// Opens the data object chooser on a group object of 10,000 records of three
// fields and prints how long it takes until the dialog is shown and painted
// (median of seven runs; the store is read once before, as at start-up).
// Run: build/bench/bench_chooser
#include "common/EncodedText.h"
#include "common/ProgramFolder.h"
#include "objects/Unt_ChooseTarget.h"
#include "targets/TargetStore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qm;

namespace {

constexpr int kRecords = 10000;
const QString kKind = QStringLiteral("收款人");

QByteArray element(const char *name, const QString &text)
{
    return QByteArray("<") + name + ">" + EncodeText(text).toLatin1() + "</" + name + ">";
}

// Target.xml with one group object: 名称, 账号 and 开户行 of every record.
QByteArray storeOfOneKind()
{
    const QStringList fields{QStringLiteral("名称"), QStringLiteral("账号"), QStringLiteral("开户行")};
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Target><Kind>" + element("KindName", kKind)
        + "<Type>1</Type><Values>";
    for (const QString &field : fields) {
        doc += "<Value>" + element("FieldName", field);
        for (int r = 0; r < kRecords; ++r)
            doc += element("Field", QStringLiteral("%1 第%2条").arg(field).arg(r + 1));
        doc += "</Value>";
    }
    return doc + "</Values></Kind></Target>\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    QFile file(folder.filePath(QStringLiteral("Target.xml")));
    if (!file.open(QIODevice::WriteOnly) || file.write(storeOfOneKind()) < 0)
        return 1;
    file.close();
    loadStore();

    std::vector<double> times;
    int rows = 0;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        TfrmChooseTarget chooser;
        chooser.Preselect(EncodeText(kKind));
        chooser.show();
        QApplication::processEvents();
        // Paints the whole dialog once more, so a paint that the platform
        // deferred is counted too.
        chooser.grab();
        times.push_back(timer.nsecsElapsed() / 1e6);
        rows = chooser.findChild<QAbstractItemView *>(QStringLiteral("tblTaget"))->model()->rowCount();
    }
    std::sort(times.begin(), times.end());
    std::printf("chooser on a kind of %d records (%d rows): median %.1f ms, worst %.1f ms of %zu runs\n", kRecords,
                rows, times[times.size() / 2], times.back(), times.size());
    return 0;
}
