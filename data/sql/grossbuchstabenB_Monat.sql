-- Letter B of the certificate for one payroll month: the employee's payrolls of the month for which the calculation
-- noted it.
SELECT a.Abrechnungs_Nr
  FROM datei_abrechnung a
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Personal_Nr = :ParameterPersonalNummer
   AND a.Abrechnungs_Jahr = :ParameterJahr
   AND a.Abrechnungs_Monat = :ParameterMonat
   AND instr(COALESCE(a.Grossbuchstaben, ''), 'B') > 0
   AND COALESCE(a.AbTyp, '') NOT IN ('Storno', 'alt')
