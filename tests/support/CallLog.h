// The board calls of a test in the order they were made, shared by both boards of a rig.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class YolImage;

class CallLog {
public:
    // Records one call, written as "b<board>.<Operation>(<argument>)".
    void add(int board, const QString& operation, const QString& argument = {});

    // Image arguments appear under these names; an unnamed image appears as "image".
    void nameImage(const YolImage* image, const QString& name) { m_imageNames.insert(image, name); }
    QString imageName(const YolImage* image) const;

    // Every call so far, oldest first.
    const QStringList& calls() const { return m_calls; }
    // The calls from index `from` on, without the operations named (the GetLastError reads, say).
    QStringList without(const QStringList& operations, qsizetype from = 0) const;
    // The calls from index `from` on, of the operations named only.
    QStringList only(const QStringList& operations, qsizetype from = 0) const;
    // How many times this exact call was made.
    qsizetype count(const QString& call) const { return m_calls.count(call); }
    // The calls made since the mark taken with mark().
    QStringList since(qsizetype mark) const { return m_calls.mid(mark); }
    qsizetype mark() const { return m_calls.size(); }
    void clear() { m_calls.clear(); }

    // Runs at each call as it is recorded, with the call's text.
    std::function<void(const QString& call)> onAdd;

private:
    QStringList m_calls;
    QHash<const YolImage*, QString> m_imageNames;
};
