// The board calls of a test; see CallLog.h.
#include "CallLog.h"

namespace {
// "b0.SetExposure(5000)" -> "SetExposure".
QString operationOf(const QString& call) {
    const qsizetype dot = call.indexOf(QLatin1Char('.'));
    // In "b0.SetExposure(5000)" the dot is at 2 and the bracket at 14, which gives 11 characters
    // from 3. Dots inside the argument do no harm, as the first one counts.
    return call.mid(dot + 1, call.indexOf(QLatin1Char('(')) - dot - 1);
}
}  // namespace

void CallLog::add(int board, const QString& operation, const QString& argument) {
    // Operation and argument are filled in together, so a percent sign in either stays as it is.
    m_calls.append(QStringLiteral("b%1.%2(%3)").arg(board).arg(operation, argument));
    // The call is already in the log when onAdd runs.
    if (onAdd)
        onAdd(m_calls.last());
}

QString CallLog::imageName(const YolImage* image) const {
    return m_imageNames.value(image, QStringLiteral("image"));
}

QStringList CallLog::without(const QStringList& operations, qsizetype from) const {
    QStringList result;
    for (const QString& call : m_calls.mid(from))
        if (!operations.contains(operationOf(call)))
            result.append(call);
    return result;
}

QStringList CallLog::only(const QStringList& operations, qsizetype from) const {
    QStringList result;
    for (const QString& call : m_calls.mid(from))
        if (operations.contains(operationOf(call)))
            result.append(call);
    return result;
}
