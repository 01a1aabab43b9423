-- The in-box rows of a company's tax number.
DELETE FROM Elstam_Posteingang WHERE Steuernummer = :ParamSteuernummer
