#include "platform/qt/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QSet>
#include <mutex>

namespace kiv {

namespace {

enum class Kind { Sans, Serif, Mono, Symbol };

struct Substitute {
    const char* windowsName;
    Kind kind;
    const char* candidates[5];
};

// Metric-compatible families first (Liberation, Croscore, Carlito/Caladea), then look-alikes.
constexpr Substitute kTable[] = {
    {"Arial",
     Kind::Sans,
     {"Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L", "DejaVu Sans"}},
    {"Helvetica",
     Kind::Sans,
     {"Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L", "DejaVu Sans"}},
    {"Arial Narrow",
     Kind::Sans,
     {"Liberation Sans Narrow", "Nimbus Sans Narrow", "DejaVu Sans Condensed", nullptr, nullptr}},
    {"MS Sans Serif",
     Kind::Sans,
     {"DejaVu Sans", "Liberation Sans", "Noto Sans", "Arimo", nullptr}},
    {"Microsoft Sans Serif",
     Kind::Sans,
     {"DejaVu Sans", "Liberation Sans", "Noto Sans", "Arimo", nullptr}},
    {"MS Shell Dlg", Kind::Sans, {"DejaVu Sans", "Liberation Sans", "Noto Sans", nullptr, nullptr}},
    {"MS Shell Dlg 2",
     Kind::Sans,
     {"DejaVu Sans", "Liberation Sans", "Noto Sans", nullptr, nullptr}},
    {"Small Fonts", Kind::Sans, {"DejaVu Sans", "Liberation Sans", "Noto Sans", nullptr, nullptr}},
    {"System", Kind::Sans, {"DejaVu Sans", "Liberation Sans", "Noto Sans", nullptr, nullptr}},
    {"Tahoma", Kind::Sans, {"DejaVu Sans", "Liberation Sans", "Noto Sans", "Arimo", nullptr}},
    {"Verdana", Kind::Sans, {"DejaVu Sans", "Noto Sans", "Liberation Sans", nullptr, nullptr}},
    {"Segoe UI", Kind::Sans, {"Noto Sans", "DejaVu Sans", "Liberation Sans", nullptr, nullptr}},
    {"Trebuchet MS", Kind::Sans, {"DejaVu Sans", "Noto Sans", "Liberation Sans", nullptr, nullptr}},
    {"Lucida Sans Unicode",
     Kind::Sans,
     {"DejaVu Sans", "Noto Sans", "Liberation Sans", nullptr, nullptr}},
    {"Calibri", Kind::Sans, {"Carlito", "Liberation Sans", "DejaVu Sans", nullptr, nullptr}},
    {"Comic Sans MS",
     Kind::Sans,
     {"Comic Neue", "DejaVu Sans", "Liberation Sans", nullptr, nullptr}},
    {"Times New Roman",
     Kind::Serif,
     {"Liberation Serif", "Tinos", "Nimbus Roman", "Nimbus Roman No9 L", "DejaVu Serif"}},
    {"Times", Kind::Serif, {"Liberation Serif", "Tinos", "Nimbus Roman", "DejaVu Serif", nullptr}},
    {"MS Serif", Kind::Serif, {"Liberation Serif", "DejaVu Serif", "Noto Serif", nullptr, nullptr}},
    {"Georgia",
     Kind::Serif,
     {"Gelasio", "DejaVu Serif", "Liberation Serif", "Noto Serif", nullptr}},
    {"Cambria", Kind::Serif, {"Caladea", "Liberation Serif", "DejaVu Serif", nullptr, nullptr}},
    {"Book Antiqua",
     Kind::Serif,
     {"TeX Gyre Pagella", "DejaVu Serif", "Liberation Serif", nullptr, nullptr}},
    {"Garamond",
     Kind::Serif,
     {"EB Garamond", "DejaVu Serif", "Liberation Serif", nullptr, nullptr}},
    {"Courier New",
     Kind::Mono,
     {"Liberation Mono", "Cousine", "Nimbus Mono PS", "Nimbus Mono L", "DejaVu Sans Mono"}},
    {"Courier",
     Kind::Mono,
     {"Liberation Mono", "Cousine", "Nimbus Mono PS", "DejaVu Sans Mono", nullptr}},
    {"Lucida Console",
     Kind::Mono,
     {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", nullptr, nullptr}},
    {"Consolas",
     Kind::Mono,
     {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", nullptr, nullptr}},
    {"Fixedsys", Kind::Mono, {"DejaVu Sans Mono", "Liberation Mono", nullptr, nullptr, nullptr}},
    {"Terminal", Kind::Mono, {"DejaVu Sans Mono", "Liberation Mono", nullptr, nullptr, nullptr}},
    {"Symbol", Kind::Symbol, {"Standard Symbols PS", "OpenSymbol", "Symbola", nullptr, nullptr}},
    {"Wingdings", Kind::Symbol, {"OpenSymbol", "Symbola", "DejaVu Sans", nullptr, nullptr}},
    {"Webdings", Kind::Symbol, {"OpenSymbol", "Symbola", "DejaVu Sans", nullptr, nullptr}},
};

QString GenericFamily(Kind kind) {
    switch (kind) {
    case Kind::Mono: return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    case Kind::Serif: {
        QFont f(QStringLiteral("Serif"));
        f.setStyleHint(QFont::Serif);
        return QFontInfo(f).family();
    }
    case Kind::Sans:
    case Kind::Symbol: break;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QString Resolve(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return GenericFamily(Kind::Sans);
    if (FamilyInstalled(trimmed)) return trimmed;
    for (const auto& s : kTable) {
        if (trimmed.compare(QLatin1String(s.windowsName), Qt::CaseInsensitive) != 0) continue;
        for (const char* c : s.candidates)
            if (c && FamilyInstalled(QString::fromLatin1(c))) return QString::fromLatin1(c);
        return GenericFamily(s.kind);
    }
    return trimmed;
}

// The name caches below are asked from the helper thread that draws the format bar's
// letters as well as from the main thread.
std::mutex& FontCacheLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

bool FamilyInstalled(const QString& family) {
    static QHash<QString, bool> cache;
    // The faces listed, with and without foundry, in lower case: for them the answer is
    // known without fontconfig's substitution, which costs about 0.1 ms a name. The
    // generic families the database lists are no faces and are still asked about.
    static const QSet<QString> listed = [] {
        QSet<QString> names;
        for (const QString& f : QFontDatabase::families()) {
            names.insert(f.toLower());
            const qsizetype at = f.lastIndexOf(QLatin1String(" ["));
            if (at > 0 && f.endsWith(QLatin1Char(']'))) names.insert(f.left(at).toLower());
        }
        names.removeIf([](const QString& name) { return IsGenericFamily(name); });
        return names;
    }();
    {
        const std::lock_guard<std::mutex> hold(FontCacheLock());
        if (const auto it = cache.constFind(family); it != cache.constEnd()) return *it;
    }
    // Asked outside the lock (the database has its own): a second thread asking the same
    // name meanwhile gets the same answer.
    const bool installed = listed.contains(family.toLower()) || QFontDatabase::hasFamily(family);
    const std::lock_guard<std::mutex> hold(FontCacheLock());
    cache.insert(family, installed);
    return installed;
}

bool IsGenericFamily(const QString& family) {
    for (const char* generic : {"serif", "sans serif", "monospace"})
        if (family.compare(QLatin1String(generic), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString SubstituteFontName(const QString& storedName) {
    // Asking the font database is slow and the answer does not change while we run.
    static QHash<QString, QString> cache;
    const QString key = storedName.toLower();
    {
        const std::lock_guard<std::mutex> hold(FontCacheLock());
        if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    }
    QString family = Resolve(storedName);
    const std::lock_guard<std::mutex> hold(FontCacheLock());
    cache.insert(key, family);
    return family;
}

QFont FontFromStored(const QString& storedName, int pointSize, TFontStyles styles) {
    QFont f(SubstituteFontName(storedName));
    if (pointSize > 0) f.setPointSize(pointSize);
    f.setBold(styles & fsBold);
    f.setItalic(styles & fsItalic);
    f.setUnderline(styles & fsUnderline);
    f.setStrikeOut(styles & fsStrikeOut);
    return f;
}

TFontStyles StylesOf(const QFont& f) {
    TFontStyles s = 0;
    if (f.bold()) s |= fsBold;
    if (f.italic()) s |= fsItalic;
    if (f.underline()) s |= fsUnderline;
    if (f.strikeOut()) s |= fsStrikeOut;
    return s;
}

}  // namespace kiv
