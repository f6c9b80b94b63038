// Texts of the window's failure reports; see FailureStyles.h.
#include "FailureStyles.h"

namespace yol {
QString uncaughtFailureText(const char* handler, int32_t code) {
    return QStringLiteral("%1 の処理中にエラーが発生しました｡ (%2)")
        .arg(QString::fromLatin1(handler), plainDecimal(code));
}
}  // namespace yol
