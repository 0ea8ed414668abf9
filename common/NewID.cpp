/*
 * Upper-cases Qt's braced UUID text, whose hex digits are lower-case.
 */
#include "common/NewID.h"

#include <QUuid>

namespace qm {

QString NewID()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

} // namespace qm
