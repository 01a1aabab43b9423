-- What an earlier statement run of the same company, fund and statement month
-- left to be replaced: its settled differences. The rows of the other kinds
-- are found and overwritten by the run itself.
DELETE FROM Datei_BNW
 WHERE Mandanten_Nr = :ParameterMandant
   AND Krankenkassen_Nr = :ParameterKrankenkasse
   AND Monat = :ParameterMonat
   AND Jahr = :ParameterJahr
   AND Typ = 'Differenz'
