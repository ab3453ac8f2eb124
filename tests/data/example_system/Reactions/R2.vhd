library ieee;
use work.all;
use work.biological_systems_pkg.all;

-- Complexation R2: the species of its ports bind into the
-- complex GfpCro at the rate kp1 times the product of their
-- concentrations.
entity E_R2 is
  generic (
    kp1 : real := 1.0;    -- binding rate
    kdc : real := 0.01);  -- loss rate of the complex, applied by the test bench
  port (
terminal Gfp_term : Gfp;
terminal Cro_term : Cro;
terminal Comp_term : GfpCro);
end entity E_R2;

architecture behavior of E_R2 is
quantity C_Gfp across Gfp_term to Gfp_cell;
quantity C_Cro across Cro_term to Cro_cell;

  quantity Fcomp through GfpCro_cell to Comp_term;
begin
  -- Each bound species is drawn at the binding rate through a variable
  -- resistor that senses its partners. The complex's storage and its loss,
  -- GfpCro_resistor at the rate kdc, are placed once by the test bench.
	r_Gfp : entity rescomp_R2_Gfp(conservative)
			 generic map (kp1)
			 port map (a => Gfp_term, b => Gfp_cell, Comp_Cro => Cro_term);
	r_Cro : entity rescomp_R2_Cro(conservative)
			 generic map (kp1)
			 port map (a => Cro_term, b => Cro_cell, Comp_Gfp => Gfp_term);

  Fcomp == kp1*C_Gfp*C_Cro;
end architecture behavior;
