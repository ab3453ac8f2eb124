library ieee;
use work.all;
use work.biological_systems_pkg.all;

-- Loss of the species on port a driven by further species: the flux drawn
-- is the rate times its concentration times the sum of their concentrations.
-- The further species are only sensed, never drawn from.
entity rescomp_R2_Gfp is
  generic (rate : real := 1.0);
  port (terminal a, b : Gfp;
		  terminal Comp_Cro : Cro);
end entity rescomp_R2_Gfp;

architecture conservative of rescomp_R2_Gfp is
  quantity level across flow through a to b;

quantity Ccomp_Cro across Comp_Cro to Cro_cell;
begin
  flow == rate*level*(Ccomp_Cro+0.0);
end architecture conservative;
