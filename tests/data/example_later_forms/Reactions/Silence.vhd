library ieee;
use ieee.math_real.all;
use work.all;
use work.biological_systems_pkg.all;

-- Synthesis Silence: activators and repressors drive the
-- transcription of a messenger RNA, which is translated into the protein
-- Yfp. With the defaults, a fully active gene without microRNA
-- brings its messenger RNA and its protein to concentrations near 1.0.
entity E_Silence is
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
terminal LacI_term : LacI;
terminal Mir1_term : Mir1;
terminal Prot_term : Yfp);
end entity E_Silence;

architecture behavior of E_Silence is
  -- The messenger RNA is a node of this entity alone.
  terminal ARNm_term : Yfp_arnm;
quantity C_LacI across LacI_term to LacI_cell;

  quantity arnm_conc across ARNm_term to Yfp_arnm_cell;
  quantity FARNm through Yfp_arnm_cell to ARNm_term;
  quantity prot_flux through Yfp_cell to Prot_term;
begin
	r_LacI : entity LacI_resistor(conservative)
			 generic map (valr_act)
			 port map (a => LacI_term, b => LacI_cell);


	rvar_Yfp : entity resvar_Silence_Yfp_ARNm_Mir1(conservative)
			 generic map (2.5)
			 port map (a => ARNm_term, b => Yfp_ARNm_cell, Mir1_term => Mir1_term);

  arnm_degradation : entity Yfp_arnm_resistor(conservative)
      generic map (1.0/kdm)
      port map (a => ARNm_term, b => Yfp_arnm_cell);
  arnm_storage : entity Yfp_arnm_capacitor(conservative)
      generic map (initial => 0.75)
      port map (a => ARNm_term, b => Yfp_arnm_cell);
  -- The protein's storage and loss, Yfp_capacitor and
  -- Yfp_resistor at the rate kdp, are placed once by the test bench,
  -- whichever reactions make the protein.

  -- Transcription, then translation.
  FARNm == ktr*(a + exp(realmin(na*(log(realmax(C_LacI, 0.0) + 1.0e-18) - log(Kxa)), 0.0))/(1.0 + exp(-abs(na*(log(realmax(C_LacI, 0.0) + 1.0e-18) - log(Kxa))))));

  prot_flux == ktl*arnm_conc;
end architecture behavior;
