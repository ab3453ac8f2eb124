library ieee;
use work.all;
use work.biological_systems_pkg.all;

-- Loss of the messenger RNA on port a driven by microRNAs: the flux drawn
-- is the rate times its concentration times the sum of their concentrations,
-- each microRNA acting on its own. The microRNAs are only sensed, never
-- drawn from.
entity resvar_Silence_Yfp_ARNm_Mir1 is
  generic (rate : real := 1.0);
  port (terminal a, b : Yfp_ARNm;
		  terminal Mir1_term : Mir1);
end entity resvar_Silence_Yfp_ARNm_Mir1;

architecture conservative of resvar_Silence_Yfp_ARNm_Mir1 is
  quantity level across flow through a to b;
quantity CMir1 across Mir1_term to Mir1_cell;

begin
  flow == rate*level*(CMir1+0.0);
end architecture conservative;
