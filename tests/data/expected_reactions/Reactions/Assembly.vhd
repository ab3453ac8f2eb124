library ieee;
use work.all;
use work.biological_systems_pkg.all;

-- Complexation Assembly: the species of its ports bind into the
-- complex Trimer at the rate kp1 times the product of their
-- concentrations.
entity E_Assembly is
  generic (
    kp1 : real := 1.0;    -- binding rate
    kdc : real := 0.01);  -- loss rate of the complex, applied by the test bench
  port (
terminal SubA_term : SubA;
terminal SubB_term : SubB;
terminal SubC_term : SubC;
terminal Comp_term : Trimer);
end entity E_Assembly;

architecture behavior of E_Assembly is
quantity C_SubA across SubA_term to SubA_cell;
quantity C_SubB across SubB_term to SubB_cell;
quantity C_SubC across SubC_term to SubC_cell;

  quantity Fcomp through Trimer_cell to Comp_term;
begin
  -- Each bound species is drawn at the binding rate through a variable
  -- resistor that senses its partners. The complex's storage and its loss,
  -- Trimer_resistor at the rate kdc, are placed once by the test bench.
	r_SubA : entity rescomp_Assembly_SubA(conservative)
			 generic map (kp1)
			 port map (a => SubA_term, b => SubA_cell, Comp_SubB => SubB_term, Comp_SubC => SubC_term);
	r_SubB : entity rescomp_Assembly_SubB(conservative)
			 generic map (kp1)
			 port map (a => SubB_term, b => SubB_cell, Comp_SubA => SubA_term, Comp_SubC => SubC_term);
	r_SubC : entity rescomp_Assembly_SubC(conservative)
			 generic map (kp1)
			 port map (a => SubC_term, b => SubC_cell, Comp_SubA => SubA_term, Comp_SubB => SubB_term);

  Fcomp == kp1*C_SubA*C_SubB*C_SubC;
end architecture behavior;
