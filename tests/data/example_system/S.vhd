library ieee;
use ieee.std_logic_1164.all;
use work.all;
use work.biological_systems_pkg.all;

-- Drives the variable species through every combination of on and off and
-- holds the other inputs at their initial values.
entity E_S is
end entity E_S;

architecture S of E_S is

signal s_LacI : std_logic := '0';
terminal LacI_term : LacI;
terminal TetR_term : TetR;
terminal Mir1_term : Mir1;
terminal Gfp_term : Gfp;
terminal Cro_term : Cro;
terminal GfpCro_term : GfpCro;
quantity CLacI across FLacI through LacI_term to LacI_cell;
quantity CTetR across FTetR through TetR_term to TetR_cell;
quantity CMir1 across FMir1 through Mir1_term to Mir1_cell;
quantity CCro across FCro through Cro_term to Cro_cell;


begin

	R2 : entity E_R2(behavior)
			generic map (
				kp1 => 1.0,
				kdc => 0.01)
			port map (
				Gfp_term => Gfp_term,
				Cro_term => Cro_term,
				Comp_term => GfpCro_term);
	R1 : entity E_R1(behavior)
			generic map (
				Kxa => 0.2,
				Kxr => 0.07,
				na => 2.0,
				nr => 3.0,
				ktr => 0.37,
				ktl => 0.55,
				kdm => 0.23,
				kdp => 0.19)
			port map (
				LacI_term => LacI_term,
				TetR_term => TetR_term,
				Mir1_term => Mir1_term,
				Prot_term => Gfp_term);

	E_GfpCro_capacitor : entity GfpCro_capacitor(conservative)
			generic map (initial => 10.0)
			port map (
				a => GfpCro_term,
				b => GfpCro_CELL);

	E_Gfp_capacitor : entity Gfp_capacitor(conservative)
			generic map (initial => 2.5)
			port map (
				a => Gfp_term,
				b => Gfp_CELL);

	break on s_LacI;
	if s_LacI='1' use
	        CLacI == 1.0;
	else
	        CLacI == 0.0;
	end use;
	CTetR == 1.0;
	CMir1 == 1.0;
	CCro == 1.0;
	s_LacI <= '0',
	'1' after 500 sec;

end architecture S;
