library ieee;
use ieee.math_real.all;
use work.all;
use work.biological_systems_pkg.all;

-- Synthesis Repress: activators and repressors drive the
-- transcription of a messenger RNA, which is translated into the protein
-- LacI. With the defaults, a fully active gene without microRNA
-- brings its messenger RNA and its protein to concentrations near 1.0.
entity E_Repress is
  generic (
    ktr      : real := 0.1;    -- maximal transcription rate
    a        : real := 0.01;   -- basal transcription, as a share of ktr
    Kxa      : real := 0.5;    -- activator concentration of half activation
    na       : real := 2.0;    -- Hill coefficient of the activators
    Kxr      : real := 0.5;    -- repressor concentration of half repression
    nr       : real := 2.0;    -- Hill coefficient of the repressors
    valr_act : real := 1.0e9;  -- resistance sensing the activators
    valr_rep : real := 1.0e9;  -- resistance sensing the repressors
    ktl      : real := 0.01;   -- translation rate
    kdm      : real := 0.1;    -- loss rate of the messenger RNA
    kdp      : real := 0.01);  -- loss rate of the protein, applied by the test bench
  port (
terminal TetR_term : TetR;
terminal CI_term : CI;
terminal Prot_term : LacI);
end entity E_Repress;

architecture behavior of E_Repress is
  -- The messenger RNA is a node of this entity alone.
  terminal ARNm_term : LacI_arnm;
quantity C_TetR across TetR_term to TetR_cell;
quantity C_CI across CI_term to CI_cell;

  quantity arnm_conc across ARNm_term to LacI_arnm_cell;
  quantity FARNm through LacI_arnm_cell to ARNm_term;
  quantity prot_flux through LacI_cell to Prot_term;
begin

	r_TetR : entity TetR_resistor(conservative)
			 generic map (valr_rep)
			 port map (a => TetR_term, b => TetR_cell);
	r_CI : entity CI_resistor(conservative)
			 generic map (valr_rep)
			 port map (a => CI_term, b => CI_cell);


  arnm_degradation : entity LacI_arnm_resistor(conservative)
      generic map (1.0/kdm)
      port map (a => ARNm_term, b => LacI_arnm_cell);
  arnm_storage : entity LacI_arnm_capacitor(conservative)
      port map (a => ARNm_term, b => LacI_arnm_cell);
  -- The protein's storage and loss, LacI_capacitor and
  -- LacI_resistor at the rate kdp, are placed once by the test bench,
  -- whichever reactions make the protein.

  -- Transcription, then translation.
  FARNm == ktr*(a + exp(realmin((-nr)*(log(realmax(C_TetR + C_CI, 0.0) + 1.0e-18) - log(Kxr)), 0.0))/(1.0 + exp(-abs((-nr)*(log(realmax(C_TetR + C_CI, 0.0) + 1.0e-18) - log(Kxr))))));

  prot_flux == ktl*arnm_conc;
end architecture behavior;
