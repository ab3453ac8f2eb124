library ieee;
use work.all;
use work.biological_systems_pkg.all;

-- Loss of the species on port a driven by further species: the flux drawn
-- is the rate times its concentration times the sum of their concentrations.
-- The further species are only sensed, never drawn from.
entity rescomp_Assembly_SubA is
  generic (rate : real := 1.0);
  port (terminal a, b : SubA;
		  terminal Comp_SubB : SubB;
		  terminal Comp_SubC : SubC);
end entity rescomp_Assembly_SubA;

architecture conservative of rescomp_Assembly_SubA is
  quantity level across flow through a to b;

quantity Ccomp_SubB across Comp_SubB to SubB_cell;
quantity Ccomp_SubC across Comp_SubC to SubC_cell;
begin
  flow == rate*level*(Ccomp_SubB+Ccomp_SubC+0.0);
end architecture conservative;
