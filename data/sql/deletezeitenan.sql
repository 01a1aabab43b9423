-- Deletes the weekly working-time schedule of an employee.
DELETE FROM datei_arbeitszeit WHERE personal_nr = :ParamPersonalNr AND mandanten_nr = :ParamMandantenNr
