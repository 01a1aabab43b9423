-- The out-box rows of a company.
DELETE FROM Elstam_Postausgang WHERE Mandanten_Nr = :ParamMandantenNr
