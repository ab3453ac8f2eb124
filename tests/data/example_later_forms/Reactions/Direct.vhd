library ieee;
use ieee.math_real.all;
use work.all;
use work.biological_systems_pkg.all;

-- Synthesis Direct in one step: activators and repressors drive
-- the making of the protein Rfp itself, at the rate the
-- transcription term gives, without a messenger RNA between them.
entity E_Direct is
  generic (
    ktr      : real := 0.1;    -- maximal rate of making the protein
    a        : real := 0.01;   -- basal rate, as a share of ktr
    Kxa      : real := 0.5;    -- activator concentration of half activation
    na       : real := 2.0;    -- Hill coefficient of the activators
    Kxr      : real := 0.5;    -- repressor concentration of half repression
    nr       : real := 2.0;    -- Hill coefficient of the repressors
    valr_act : real := 1.0e9;  -- resistance sensing the activators
    valr_rep : real := 1.0e9;  -- resistance sensing the repressors
    kdp      : real := 0.01);  -- loss rate of the protein, applied by the test bench
  port (
terminal LacI_term : LacI;
terminal LuxR_term : LuxR;
terminal Prot_term : Rfp);
end entity E_Direct;

architecture behavior of E_Direct is
quantity C_LacI across LacI_term to LacI_cell;
quantity C_LuxR across LuxR_term to LuxR_cell;

  quantity prot_flux through Rfp_cell to Prot_term;
begin
	r_LacI : entity LacI_resistor(conservative)
			 generic map (valr_act)
			 port map (a => LacI_term, b => LacI_cell);

	r_LuxR : entity LuxR_resistor(conservative)
			 generic map (valr_rep)
			 port map (a => LuxR_term, b => LuxR_cell);


  -- The protein's storage and loss, Rfp_capacitor and
  -- Rfp_resistor at the rate kdp, are placed once by the test bench,
  -- whichever reactions make the protein.

  -- The transcription term makes the protein.
  prot_flux == ktr*(a + exp(realmin(na*(log(realmax(C_LacI, 0.0) + 1.0e-18) - log(Kxa)), 0.0))/(1.0 + exp(-abs(na*(log(realmax(C_LacI, 0.0) + 1.0e-18) - log(Kxa)))))*exp(realmin((-nr)*(log(realmax(C_LuxR, 0.0) + 1.0e-18) - log(Kxr)), 0.0))/(1.0 + exp(-abs((-nr)*(log(realmax(C_LuxR, 0.0) + 1.0e-18) - log(Kxr))))));

end architecture behavior;
