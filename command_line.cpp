// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <cstdio>

#ifndef VELMORAN_VERSION
#error "VELMORAN_VERSION must come from project(VERSION) in CMakeLists.txt"
#endif

namespace velmoran {
namespace {

// The program's own options, as the help lists them.
struct OwnOption {
  const char* shortName;
  const char* longName;
  const char16_t* description;
};
constexpr OwnOption kHelp    = {"h", "help",    u"zeigt diese Hilfe und endet"};
constexpr OwnOption kVersion = {"v", "version", u"zeigt die Versionsnummer und endet"};
constexpr OwnOption kOwnOptions[] = {kHelp, kVersion};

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
      "Aufruf: velmoran [Optionen]\n"
      "\n"
      "Zeigt das Sonnensystem von oben: die Bahnen und Positionen von Planeten,\n"
      "Zwergplaneten, Kometen und Planetoiden an einem w\u00E4hlbaren Datum.\n"
      "Ohne Optionen \u00F6ffnet velmoran sein Fenster.\n"
      "\n"
      "Optionen:\n");
  for (const OwnOption& option : kOwnOptions) {
    const QString names = QStringLiteral("-") + QLatin1String(option.shortName) +
                          QStringLiteral(", --") + QLatin1String(option.longName);
    text += QStringLiteral("  ") + names.leftJustified(15) +
            QString::fromUtf16(option.description) + QStringLiteral("\n");
  }
  text += QStringLiteral(
      "\n"
      "Dazu gelten die allgemeinen Optionen von Qt, etwa -platform, -style und -reverse.\n");
  return text;
}

CommandLineAnswer UsageError(const QString& message) {
  return {false, 2, QString(), QStringLiteral("velmoran: ") + message + QStringLiteral("\n\n") + HelpText()};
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
    parser.addOption(QCommandLineOption(
        {QLatin1String(option.shortName), QLatin1String(option.longName)},
        QString::fromUtf16(option.description)));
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
  if (!parser.positionalArguments().isEmpty()) {
    return UsageError(QStringLiteral("unerwartetes Argument ") + Quoted(parser.positionalArguments().first()));
  }
  if (parser.isSet(QLatin1String(kHelp.longName))) return {false, 0, HelpText(), QString()};
  if (parser.isSet(QLatin1String(kVersion.longName))) {
    return {false, 0, QStringLiteral("velmoran " VELMORAN_VERSION "\n"), QString()};
  }
  return {};
}

std::optional<int> AnswerCommandLine(int argc, char* argv[]) {
  if (argc <= 1) return std::nullopt;  // the usual start: nothing to read
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const CommandLineAnswer answer = ReadCommandLine(arguments);
  if (answer.startWindow) return std::nullopt;
  const QByteArray out = answer.standardOutput.toUtf8();
  const QByteArray err = answer.standardError.toUtf8();
  std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
  std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
  std::fflush(stdout);
  return answer.exitStatus;
}

}  // namespace velmoran
