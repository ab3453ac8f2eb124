#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

// A fresh working directory for one test: pattern_files and, unless asked
// otherwise, the output tree under it; the previous working directory back
// when it goes.
class ScratchDir
{
public:
    enum Contents { OutputTree, NoOutputTree };

    explicit ScratchDir(Contents contents = OutputTree) : previous(QDir::currentPath())
    {
        QVERIFY(dir.isValid());
        QDir::setCurrent(dir.path());
        QDir here(dir.path());
        here.mkpath("pattern_files");
        if (contents == OutputTree) {
            here.mkpath("generated_files/Reactions");
            here.mkpath("generated_files/ResandCap");
        }
    }
    ~ScratchDir() { QDir::setCurrent(previous); }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    QString path() const { return dir.path(); }

    static void writeFile(const QString &relative, const QByteArray &content)
    {
        QFile file(relative);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(relative));
        file.write(content);
    }

    static void writePattern(const QString &name, const QByteArray &content)
    {
        writeFile("pattern_files/" + name, content);
    }

    // The patterns shipped with the program, as the program reads them.
    static void copyShippedPatterns()
    {
        const QDir shipped(TOLVANE_PATTERN_DIR);
        for (const QString &name : shipped.entryList(QDir::Files))
            QVERIFY(QFile::copy(shipped.filePath(name), "pattern_files/" + name));
    }

    static QByteArray readFile(const QString &relative)
    {
        QFile file(relative);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing " + relative.toLatin1() + ">";
        return file.readAll();
    }

    static void removeDir(const QString &relative) { QVERIFY(QDir(relative).removeRecursively()); }

    // Every file below `dir`, hidden ones included, by its path from there, sorted.
    static QStringList filesUnder(const QString &dir)
    {
        QStringList files;
        QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(dir.size() + 1);
        files.sort();
        return files;
    }

private:
    QTemporaryDir dir;
    QString previous;
};
