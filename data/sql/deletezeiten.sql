-- Deletes the working-time rows of a payroll; parameter by position: the payroll number.
DELETE FROM datei_arbeitszeit_position WHERE abrechnungs_nr = :Nummer
