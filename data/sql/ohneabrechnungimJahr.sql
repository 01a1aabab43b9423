-- Whether an employee has a payroll in a year: one row when he has.
SELECT Abrechnungs_Nr
  FROM datei_abrechnung
 WHERE Mandanten_Nr = :ParameterMandant
   AND Personal_Nr = :ParameterPersonal
   AND Abrechnungs_Jahr = :ParameterJahr
 LIMIT 1
