library ieee;
use work.all;
use work.biological_systems_pkg.all;

-- Loss of the species on port a driven by further species: the flux drawn
-- is the rate times its concentration times the sum of their concentrations.
-- The further species are only sensed, never drawn from.
entity rescomp_Assembly_SubC is
  generic (rate : real := 1.0);
  port (terminal a, b : SubC;
		  terminal Comp_SubA : SubA;
		  terminal Comp_SubB : SubB);
end entity rescomp_Assembly_SubC;

architecture conservative of rescomp_Assembly_SubC is
  quantity level across flow through a to b;

quantity Ccomp_SubA across Comp_SubA to SubA_cell;
quantity Ccomp_SubB across Comp_SubB to SubB_cell;
begin
  flow == rate*level*(Ccomp_SubA+Ccomp_SubB+0.0);
end architecture conservative;
