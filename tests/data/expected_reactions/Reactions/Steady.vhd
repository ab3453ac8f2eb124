library ieee;
use ieee.math_real.all;
use work.all;
use work.biological_systems_pkg.all;

-- Synthesis Steady: activators and repressors drive the
-- transcription of a messenger RNA, which is translated into the protein
-- LuxR. With the defaults, a fully active gene without microRNA
-- brings its messenger RNA and its protein to concentrations near 1.0.
entity E_Steady is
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
terminal Prot_term : LuxR);
end entity E_Steady;

architecture behavior of E_Steady is
  -- The messenger RNA is a node of this entity alone.
  terminal ARNm_term : LuxR_arnm;

  quantity arnm_conc across ARNm_term to LuxR_arnm_cell;
  quantity FARNm through LuxR_arnm_cell to ARNm_term;
  quantity prot_flux through LuxR_cell to Prot_term;
begin



  arnm_degradation : entity LuxR_arnm_resistor(conservative)
      generic map (1.0/kdm)
      port map (a => ARNm_term, b => LuxR_arnm_cell);
  arnm_storage : entity LuxR_arnm_capacitor(conservative)
      port map (a => ARNm_term, b => LuxR_arnm_cell);
  -- The protein's storage and loss, LuxR_capacitor and
  -- LuxR_resistor at the rate kdp, are placed once by the test bench,
  -- whichever reactions make the protein.

  -- Transcription, then translation.
  FARNm == ktr*(a + 1.0);

  prot_flux == ktl*arnm_conc;
end architecture behavior;
