// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QRegularExpression>
#include <cstdio>

#include "orbital/calendar.h"
#include "positions_command.h"

#ifndef VELMORAN_VERSION
#error "VELMORAN_VERSION must come from project(VERSION) in CMakeLists.txt"
#endif

namespace velmoran {
namespace {

// The program's own options, as the help lists them.
struct OwnOption {
  const char* shortName;  // nullptr: a long name only
  const char* longName;
  const char* valueName;  // nullptr: takes no value
  const char16_t* description;
};
// clang-format off
constexpr OwnOption kHelp      = {"h",     "help",      nullptr,      u"zeigt diese Hilfe und endet"};
constexpr OwnOption kVersion   = {"v",     "version",   nullptr,      u"zeigt die Versionsnummer und endet"};
constexpr OwnOption kPositions = {nullptr, "positions", nullptr,
    u"gibt f\u00FCr jeden K\u00F6rper der DATEIen (Bahnelemente des MPC oder des JPL)\n"
    u"                    seine heliozentrische Position als CSV aus und endet"};
constexpr OwnOption kDate      = {nullptr, "date",      "JJJJ-MM-TT", u"das Datum f\u00FCr --positions (Vorgabe: heute)"};
// clang-format on
constexpr OwnOption kOwnOptions[] = {kHelp, kVersion, kPositions, kDate};

// Qt's documented options of QGuiApplication and QApplication: QApplication reads them
// from the same arguments, so they are accepted here, hidden from the help.
struct QtOption {
  const char* name;
  bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    // name                 value
    {"platform",            true},
    {"platformpluginpath",  true},
    {"platformtheme",       true},
    {"plugin",              true},
    {"qwindowgeometry",     true},
    {"qwindowicon",         true},
    {"qwindowtitle",        true},
    {"session",             true},
    {"display",             true},
    {"geometry",            true},
    {"style",               true},
    {"stylesheet",          true},
    {"reverse",             false},
    {"widgetcount",         false},
};

QString Quoted(const QString& text) { return QStringLiteral("\u201E") + text + QStringLiteral("\u201C"); }

QString HelpText() {
  QString text = QStringLiteral(
      "Aufruf: velmoran [Optionen] [DATEI\u2026]\n"
      "        velmoran --positions DATEI\u2026 [--date JJJJ-MM-TT]\n"
      "\n"
      "Zeigt das Sonnensystem von oben: die Bahnen und Positionen von Planeten,\n"
      "Zwergplaneten, Kometen und Planetoiden an einem w\u00E4hlbaren Datum.\n"
      "Ohne Optionen \u00F6ffnet velmoran sein Fenster und l\u00E4dt die Bahnelemente\n"
      "der genannten DATEIen (MPC oder JPL, auch gzip-komprimiert).\n"
      "\n"
      "Optionen:\n");
  for (const OwnOption& option : kOwnOptions) {
    QString names = option.shortName ? QStringLiteral("-") + QLatin1String(option.shortName) + QStringLiteral(", ")
                                     : QStringLiteral("    ");
    names += QStringLiteral("--") + QLatin1String(option.longName);
    if (option.valueName) names += QStringLiteral(" ") + QLatin1String(option.valueName);
    if (names.size() > 15) names += QStringLiteral("\n                 ");
    text += QStringLiteral("  ") + names.leftJustified(15) +
            QString::fromUtf16(option.description) + QStringLiteral("\n");
  }
  text += QStringLiteral(
      "\n"
      "Dazu gelten die allgemeinen Optionen von Qt, etwa -platform, -style und -reverse.\n");
  return text;
}

// An answer that ends the program with status after printing out and err.
CommandLineAnswer Ending(int status, const QString& out, const QString& err) {
  CommandLineAnswer answer;
  answer.startWindow = false;
  answer.exitStatus = status;
  answer.standardOutput = out;
  answer.standardError = err;
  return answer;
}

CommandLineAnswer UsageError(const QString& message) {
  return Ending(2, QString(), QStringLiteral("velmoran: ") + message + QStringLiteral("\n\n") + HelpText());
}

// The argument as typed that QCommandLineParser reports as the unknown option name.
QString TypedOption(const QStringList& arguments, const QString& name) {
  for (const QString& argument : arguments.mid(1)) {
    if (argument == QStringLiteral("--")) break;
    QString bare = argument;
    while (bare.startsWith(u'-')) bare.remove(0, 1);
    if (bare.section(u'=', 0, 0) == name) return argument.section(u'=', 0, 0);
  }
  return name;
}

// Why parsing failed when no option is unknown: a valued option came last without its
// value (it takes the next argument whatever that is), or an option without a value got one.
QString ValueError(const QStringList& arguments) {
  const QString last = arguments.last();
  for (const QtOption& option : kQtOptions) {
    if (option.takesValue && !last.contains(u'=') &&
        (last == QStringLiteral("-") + QLatin1String(option.name) ||
         last == QStringLiteral("--") + QLatin1String(option.name))) {
      return QStringLiteral("nach ") + Quoted(last) + QStringLiteral(" fehlt ein Wert");
    }
  }
  for (const QString& argument : arguments.mid(1)) {
    if (argument == QStringLiteral("--")) break;
    if (argument.startsWith(u'-') && argument.contains(u'=')) {
      return Quoted(argument.section(u'=', 0, 0)) + QStringLiteral(" nimmt keinen Wert");
    }
  }
  return QStringLiteral("fehlerhafte Befehlszeile");
}

}  // namespace

CommandLineAnswer ReadCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);  // -platform as Qt reads it
  for (const OwnOption& option : kOwnOptions) {
    QStringList names{QLatin1String(option.longName)};
    if (option.shortName) names.prepend(QLatin1String(option.shortName));
    parser.addOption(QCommandLineOption(names, QString::fromUtf16(option.description),
                                        option.valueName ? QLatin1String(option.valueName) : QString()));
  }
  for (const QtOption& qt : kQtOptions) {
    QCommandLineOption option(QLatin1String(qt.name), QString(),
                              qt.takesValue ? QStringLiteral("Wert") : QString());
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) return UsageError(ValueError(arguments));
    return UsageError(QStringLiteral("unbekannte Option ") + Quoted(TypedOption(arguments, unknown.first())));
  }
  const bool positions = parser.isSet(QLatin1String(kPositions.longName));
  if (parser.isSet(QLatin1String(kHelp.longName))) return Ending(0, HelpText(), QString());
  if (parser.isSet(QLatin1String(kVersion.longName))) {
    return Ending(0, QStringLiteral("velmoran " VELMORAN_VERSION "\n"), QString());
  }
  if (parser.isSet(QLatin1String(kDate.longName)) && !positions) {
    return UsageError(Quoted(QStringLiteral("--date")) + QStringLiteral(" gilt nur mit ") + Quoted(QStringLiteral("--positions")));
  }
  if (!positions) {
    CommandLineAnswer window;
    window.windowFiles = parser.positionalArguments();
    return window;
  }
  if (parser.positionalArguments().isEmpty()) {
    return UsageError(QStringLiteral("nach ") + Quoted(QStringLiteral("--positions")) + QStringLiteral(" fehlt eine Datei"));
  }
  CommandLineAnswer answer = Ending(0, QString(), QString());
  answer.printPositions = true;
  answer.positionFiles = parser.positionalArguments();
  const QDate today = QDate::currentDate();
  answer.year = today.year();
  answer.month = today.month();
  answer.day = today.day();
  if (parser.isSet(QLatin1String(kDate.longName))) {
    const QString text = parser.value(QLatin1String(kDate.longName));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(-?\\d{1,6})-(\\d{2})-(\\d{2})$")).match(text);
    const int year = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int month = match.hasMatch() ? match.captured(2).toInt() : 0;
    const int day = match.hasMatch() ? match.captured(3).toInt() : 0;
    const std::optional<orbital::CalendarDate> back = orbital::CalendarDateOf(orbital::JulianDay(year, month, day));
    if (!match.hasMatch() || !back || back->year != year || back->month != month || back->day != day) {
      return UsageError(Quoted(text) + QStringLiteral(" ist kein Datum der Form JJJJ-MM-TT"));
    }
    answer.year = year;
    answer.month = month;
    answer.day = day;
  }
  return answer;
}

std::optional<int> AnswerCommandLine(int argc, char* argv[], QStringList* windowFiles) {
  if (argc <= 1) return std::nullopt;  // the usual start: nothing to read
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const CommandLineAnswer answer = ReadCommandLine(arguments);
  if (answer.startWindow) {
    if (windowFiles) *windowFiles = answer.windowFiles;
    return std::nullopt;
  }
  if (answer.printPositions) return PrintPositions(answer.positionFiles, answer.year, answer.month, answer.day);
  const QByteArray out = answer.standardOutput.toUtf8();
  const QByteArray err = answer.standardError.toUtf8();
  std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
  std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
  std::fflush(stdout);
  return answer.exitStatus;
}

}  // namespace velmoran
