library ieee;
use work.all;
use work.biological_systems_pkg.all;

-- Reversible complexation Pair: the species of its ports bind
-- into the complex Dimer at the rate kp1 times the product of their
-- concentrations, and the complex comes apart into them again at the rate
-- km1 times its own concentration.
entity E_Pair is
  generic (
    kp1 : real := 1.0;    -- binding rate
    km1 : real := 0.0;    -- unbinding rate
    kdc : real := 0.01);  -- loss rate of the complex, applied by the test bench
  port (
terminal SubA_term : SubA;
terminal Rfp_term : Rfp;
terminal Comp_term : Dimer);
end entity E_Pair;

architecture behavior of E_Pair is
quantity C_SubA across SubA_term to SubA_cell;
quantity C_Rfp across Rfp_term to Rfp_cell;

  quantity comp_conc across Comp_term to Dimer_cell;
  quantity Fcomp through Dimer_cell to Comp_term;
  quantity Funbind_SubA through SubA_cell to SubA_term;
  quantity Funbind_Rfp through Rfp_cell to Rfp_term;

begin
  -- Each bound species is drawn at the binding rate through a variable
  -- resistor that senses its partners, and given back what comes apart; the
  -- complex takes the difference. Its storage and its loss,
  -- Dimer_resistor at the rate kdc, are placed once by the test bench.
	r_SubA : entity rescomp_Pair_SubA(conservative)
			 generic map (kp1)
			 port map (a => SubA_term, b => SubA_cell, Comp_Rfp => Rfp_term);
	r_Rfp : entity rescomp_Pair_Rfp(conservative)
			 generic map (kp1)
			 port map (a => Rfp_term, b => Rfp_cell, Comp_SubA => SubA_term);

  Fcomp == kp1*C_SubA*C_Rfp - km1*comp_conc;
  Funbind_SubA == km1*comp_conc;
  Funbind_Rfp == km1*comp_conc;

end architecture behavior;
