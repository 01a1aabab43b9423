# Runs abrechnung_cases on cases with an exit date and checks each named output
# line for the texts it must hold: the exit month covers the days up to the
# exit, a later month is refused with the new payroll's own message, an exit
# without a payroll in its month still stops the months after it, a null exit
# is no exit, and an exit before the entry is an error of the case.
#
# Run as: cmake -DABRECHNUNG_CASES=<runner> -DDATEN=<folder> -P this file
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${ABRECHNUNG_CASES} INPUT_FILE ${DATEN}/austritt.jsonl
                OUTPUT_VARIABLE ausgabe ERROR_VARIABLE fehler RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "abrechnung_cases ended with ${rc}: ${fehler}")
endif()

set(nach_austritt "\"fehler\": \"Das Abrechnungsdatum liegt nach dem Austrittsdatum ! Es kann so keine Abrechnung erstellt werden.\"")
# One check a line: case id, "jahr, monat" of the output line, then the texts.
set(pruefungen
  "austritt_im_monat|2025, \"monat\": 7|\"91000\": \"5512.50\"|\"91012\": \"6000.00\""
  "austritt_im_monat|2025, \"monat\": 8|\"91000\": \"3675.00\"|\"91012\": \"5366.67\"|\"90100\": \"1519.40\""
  "austritt_im_monat|2025, \"monat\": 9|${nach_austritt}"
  "austritt_ohne_abrechnung_im_monat|2025, \"monat\": 5|\"91000\": \"3000.00\""
  "austritt_ohne_abrechnung_im_monat|2025, \"monat\": 7|${nach_austritt}"
  "austritt_ohne_datum|2025, \"monat\": 8|\"91000\": \"3000.00\""
  "austritt_vor_eintritt|2025, \"monat\": 8|\"fehler\": \"Feld austritt liegt vor dem Eintritt\"")
foreach(pruefung IN LISTS pruefungen)
  string(REPLACE "|" ";" teile "${pruefung}")
  list(POP_FRONT teile id monat)
  string(REGEX MATCH "{\"id\": \"${id}\", \"jahr\": ${monat}[,}][^\n]*" zeile "${ausgabe}")
  if(NOT zeile)
    message(FATAL_ERROR "no output line for ${id} ${monat}:\n${ausgabe}")
  endif()
  foreach(teil IN LISTS teile)
    string(FIND "${zeile}" "${teil}" stelle)
    if(stelle EQUAL -1)
      message(FATAL_ERROR "${id}: ${teil} not in ${zeile}")
    endif()
  endforeach()
endforeach()
