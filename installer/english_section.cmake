# Turns the English language section (resources/language-english.ini) into NSIS lines that
# add each of its keys to the user's settings file where that key is missing; a setting's
# value comes from the language in use where the user has one there (AddEnglishValue), so that
# English in use keeps the user's settings:
#   cmake -DIN=language-english.ini -DOUT=english_section.nsh -P english_section.cmake
# The language list (Lang.Caption) is left out: the installer works it out from the user's own.
file(STRINGS "${IN}" lines ENCODING UTF-8)
set(out "; Made from ${IN} at build time; do not edit.\n")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^=]+)=(.*)$")
    set(key "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
    if(NOT key STREQUAL "Lang.Caption")
      # NSIS strings: $ and the double quote are escaped with $.
      string(REPLACE "$" "$$" value "${value}")
      string(REPLACE "\"" "$\\\"" value "${value}")
      if(key MATCHES "\\.Value$" AND NOT key STREQUAL "Lang.Value")
        set(out "${out}!insertmacro AddEnglishValue \"${key}\" \"${value}\"\n")
      else()
        set(out "${out}!insertmacro AddEnglishKey \"${key}\" \"${value}\"\n")
      endif()
    endif()
  endif()
endforeach()
file(WRITE "${OUT}" "${out}")
