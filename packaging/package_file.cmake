# SPDX-License-Identifier: GPL-3.0-or-later
# Writes one file of the package from its template at build time, run as
#   cmake -DTEMPLATE=in -DOUTPUT=out [-DGZIP=ON] -DPROJECT_VERSION=... -DVELMORAN_MAINTAINER=...
#         -DRELEASE_DATE=YYYY-MM-DD -Dapp_id=... [-DSCREENSHOT_URL=https://...] -P package_file.cmake
# @name@ in the template becomes the value; a first line "# SPDX-..." is the template's own
# and is left out. OUTPUT ending in .gz is compressed as Debian wants: best, no name, no time.
cmake_minimum_required(VERSION 3.25)

file(READ "${TEMPLATE}" content)
string(REGEX REPLACE "^# SPDX-License-Identifier: [^\n]*\n" "" content "${content}")

# The changelog's date line (RFC 5322) and the copyright years come from the release date.
string(SUBSTRING "${RELEASE_DATE}" 0 4 copyright_years)
execute_process(COMMAND date -u -R -d "${RELEASE_DATE}"
                OUTPUT_VARIABLE release_date_rfc2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(release_date "${RELEASE_DATE}")

# AppStream accepts only a web address for a screenshot: without one the entry is left out.
set(screenshots "")
if(SCREENSHOT_URL)
  set(screenshots "  <screenshots>
    <screenshot type=\"default\">
      <caption>The window after start-up: the map, the list of bodies, the date and the controls</caption>
      <caption xml:lang=\"de\">Das Fenster nach dem Start: die Karte, die Liste der Himmelskörper, das Datum und die Bedienelemente</caption>
      <image type=\"source\">${SCREENSHOT_URL}</image>
    </screenshot>
  </screenshots>")
endif()

string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
file(CONFIGURE OUTPUT "${plain}" CONTENT "${content}" @ONLY)
if(GZIP)
  execute_process(COMMAND gzip -9 -n -f "${plain}" COMMAND_ERROR_IS_FATAL ANY)
endif()
