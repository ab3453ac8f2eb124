#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

// A scratch working directory for one test: the writers read pattern_files
// and write generated_files relative to it. The previous working directory
// comes back when it goes.
class ScratchTree
{
public:
    enum Contents { Empty = 0, ShippedPatterns = 1, OutputTree = 2, Both = 3 };

    explicit ScratchTree(int contents = Both) : previous(QDir::currentPath())
    {
        QVERIFY(dir.isValid());
        QVERIFY(QDir::setCurrent(dir.path()));
        QDir here;
        QVERIFY(here.mkpath("pattern_files"));
        if (contents & ShippedPatterns) {
            const QDir shipped(TOLVANE_PATTERN_DIR);
            for (const QString &name : shipped.entryList(QDir::Files))
                QVERIFY(QFile::copy(shipped.filePath(name), "pattern_files/" + name));
        }
        if (contents & OutputTree) {
            QVERIFY(here.mkpath("generated_files/Reactions"));
            QVERIFY(here.mkpath("generated_files/ResandCap"));
        }
    }
    ~ScratchTree() { QDir::setCurrent(previous); }

    QString path() const { return dir.path(); }

    static void writePattern(const QString &name, const QByteArray &text)
    {
        writeFile("pattern_files/" + name, text);
    }
    static void writeFile(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
        file.write(text);
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString previous;
    QTemporaryDir dir;
};
