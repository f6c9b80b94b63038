// A recording's timing file, appended to a set at a time. A set's lines go in whole or not at all,
// and room for the next lines is kept ahead, so that a disk that fills with pages still takes the
// lines of the pages written before it.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace yol {

class TimingFile {
public:
    TimingFile() = default;
    ~TimingFile();
    TimingFile(const TimingFile&) = delete;
    TimingFile& operator=(const TimingFile&) = delete;

    // Opens `path` to append: a new or empty file gets `header` (one line, LF-ended), one that
    // begins with it is continued, and any other is left alone. The file stays locked until
    // close(): while another recording holds it, it is refused. Empty on success, else why.
    QString open(const QString& path, const QByteArray& header);
    // Appends the lines; on failure the file is as it was before. Empty on success, else why.
    QString append(const QByteArray& lines);
    // Gives back the room kept ahead and closes.
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // The set number on the last whole line the file held when opened, 0 for none.
    int64_t lastSet() const { return m_lastSet; }

private:
    void keepRoomAhead(int64_t bytes);

    QString m_name;
    int m_fd = -1;
    int64_t m_size = 0;
    int64_t m_reservedTo = 0;
    int64_t m_lastSet = 0;
};

}  // namespace yol
