/*
 * Reads the current process's memory figures from Linux's /proc, in kB, with −1 for any figure it
 * cannot find. ReadMemoryUse takes the resident, anonymous and shared-memory totals from the
 * status file and PSS from smaps_rollup, and computes "own" by walking smaps one mapping at a
 * time. describe() prints the figures in MB; counters() prints one line of raw kB, which
 * FindCounters parses back out of another program's printed output.
 */
#include "support/MemoryUse.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Returns an empty array when the file cannot be opened, for example where /proc does not exist.
QByteArray ReadProcFile(const char* path) {
    QFile f(QString::fromLatin1(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The kB of the line "Name:   1234 kB"; -1 when the text has none.
long KbField(const QByteArray& text, const char* name) {
    // MultilineOption lets ^ and $ match each line of the file. "VmRSS:   51234 kB" gives 51234.
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(QLatin1String(name)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(text));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

// A mapping of a file the system shares between programs; not shared memory ("/memfd:…",
// "/SYSV…", "/dev/shm/…"), which holds the process's own pixels.
bool SharedFile(const QByteArray& path, const QByteArray& program) {
    // Mappings without a path, such as "[heap]" or an empty name, and the program's own executable
    // are not shared, so their whole Rss counts as the process's own.
    return path.startsWith('/') && !path.startsWith("/memfd:") && !path.startsWith("/SYSV") &&
           !path.startsWith("/dev/shm/") && path != program;
}

// Resident kB of the process that are not clean pages of shared files.
long OwnKb() {
    const QByteArray smaps = ReadProcFile("/proc/self/smaps");
    if (smaps.isEmpty()) return -1;
    // The /proc/self/exe link is resolved, so its path compares with the paths written in smaps.
    const QByteArray program =
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toLocal8Bit();
    // Matches a mapping's header line (address range, permissions, offset, device, inode) and
    // captures the path that may follow, which is empty for anonymous memory.
    static const QRegularExpression header(
        QStringLiteral("^[0-9a-f]+-[0-9a-f]+ \\S+ \\S+ \\S+ \\d+\\s*(.*)$"));
    long own = 0;
    bool shared = false;
    for (const QByteArray& line : smaps.split('\n')) {
        const QString text = QString::fromLocal8Bit(line);
        const QRegularExpressionMatch m = header.match(text);
        // Each header sets the mode for the field lines that follow it, up to the next header.
        if (m.hasMatch()) {
            shared = SharedFile(m.captured(1).toLocal8Bit(), program);
            continue;
        }
        // Within a shared file, only the pages the process changed (relocations) are its own.
        if (line.startsWith(shared ? "Anonymous:" : "Rss:"))
            own += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLong();
    }
    return own;
}

}  // namespace

// Each figure is read on its own, so one that is missing leaves the others intact.
MemoryUse ReadMemoryUse() {
    MemoryUse use;
    const QByteArray status = ReadProcFile("/proc/self/status");
    use.rss = KbField(status, "VmRSS");
    use.anonymous = KbField(status, "RssAnon");
    use.pixels = KbField(status, "RssShmem");
    use.pss = KbField(ReadProcFile("/proc/self/smaps_rollup"), "Pss");
    use.own = OwnKb();
    return use;
}

// kB are divided by 1024 to one decimal, so 51 234 kB gives 50.0 MB; −1 prints as "?".
QString MemoryUse::describe() const {
    auto mb = [](long kb) {
        return kb < 0 ? QStringLiteral("?") : QString::number(kb / 1024.0, 'f', 1);
    };
    return QStringLiteral(
               "à Velmo %1 Mo (tas et données %2, pixels %3) ; RSS %4 Mo, dont bibliothèques et "
               "polices partagées %5 ; PSS %6 Mo")
        .arg(mb(own), mb(anonymous), mb(pixels), mb(rss), mb(libraries()), mb(pss));
}

// Prints raw kB with −1 kept as it is, which the optional minus in FindCounters reads back.
QString MemoryUse::counters() const {
    return QStringLiteral("mémoire en kB : own=%1 rss=%2 anonymous=%3 pixels=%4 pss=%5")
        .arg(own)
        .arg(rss)
        .arg(anonymous)
        .arg(pixels)
        .arg(pss);
}

// lastIndexOf makes the last record win when several were printed, and only the text up to the
// next newline is searched. \b keeps a name from matching the end of a longer word. Any field not
// found is −1.
MemoryUse FindCounters(const QString& output) {
    MemoryUse use;
    const int at = output.lastIndexOf(QStringLiteral("mémoire en kB : "));
    if (at < 0) return use;
    const QString line = output.mid(at).section(QLatin1Char('\n'), 0, 0);
    auto field = [&](const char* name) {
        const QRegularExpression re(QStringLiteral("\\b%1=(-?\\d+)").arg(QLatin1String(name)));
        const QRegularExpressionMatch m = re.match(line);
        return m.hasMatch() ? m.captured(1).toLong() : -1;
    };
    use.own = field("own");
    use.rss = field("rss");
    use.anonymous = field("anonymous");
    use.pixels = field("pixels");
    use.pss = field("pss");
    return use;
}
