/*
 * Accepts only a name that cannot leave its folder, then joins it to the folder or throws QmError.
 */
#include "common/SafeName.h"

#include "common/QmError.h"

#include <QDir>

namespace qm {

bool IsPlainFileName(const QString &name)
{
    // Example: "a.xml" passes, while "", "..", "C:x" and "sub/a" are refused.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString PathInFolder(const QString &folder, const QString &name, const QString &suffix)
{
    if (!IsPlainFileName(name))
        throw QmError(QStringLiteral("文件名“%1”无效：文件名不能为空，也不能含有路径。").arg(name));
    return QDir(folder).filePath(name + suffix);
}

} // namespace qm
