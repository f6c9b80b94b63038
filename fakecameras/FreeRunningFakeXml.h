// Aravis's GigE Vision fake camera, made to run free: the tests and the benchmark start fakes on
// this GenICam file where a camera wired to a pulse train is wanted.
#pragma once

#include <QByteArray>
#include <QString>

namespace yol {

// The GenICam file of the fake answering at `address` (read with arv-tool-0.8), with its trigger
// mode moved to a register the fake does not read: the fake then runs free at its frame rate
// whatever trigger mode a viewer sets. Empty when the tool fails or the file is not as expected.
QByteArray freeRunningFakeXml(const QString& address);

}  // namespace yol
