library ieee;
use ieee.std_logic_1164.all;
use work.all;
use work.biological_systems_pkg.all;

-- Drives the variable species through every combination of on and off,
-- stores each product and each input a binding consumes, with its loss, and
-- holds the inputs that are only sensed at their initial values.
entity E_Later is
end entity E_Later;

architecture Later of E_Later is

signal s_LacI : std_logic := '1';
terminal LuxR_term : LuxR;
terminal LacI_term : LacI;
terminal Rfp_term : Rfp;
terminal Mir1_term : Mir1;
terminal Yfp_term : Yfp;
terminal SubA_term : SubA;
terminal Dimer_term : Dimer;
quantity CLacI across FLacI through LacI_term to LacI_cell;
quantity CMir1 across FMir1 through Mir1_term to Mir1_cell;


begin

	Pair : entity E_Pair(behavior)
			generic map (
				kp1 => 1.0,
				kdc => 0.01,
				km1 => 0.5)
			port map (
				SubA_term => SubA_term,
				Rfp_term => Rfp_term,
				Comp_term => Dimer_term);
	Steady : entity E_Steady(behavior)
			generic map (
				Kxa => 0.2,
				Kxr => 0.02,
				na => 2.0,
				nr => 2.0,
				ktr => 0.1,
				ktl => 0.1,
				kdm => 0.1,
				kdp => 0.1)
			port map (
				Prot_term => LuxR_term);
	Direct : entity E_Direct(behavior)
			generic map (
				Kxa => 0.2,
				Kxr => 0.02,
				na => 2.0,
				nr => 2.0,
				ktr => 0.1,
				kdp => 0.1,
				a => 0.2)
			port map (
				LacI_term => LacI_term,
				LuxR_term => LuxR_term,
				Prot_term => Rfp_term);
	Silence : entity E_Silence(behavior)
			generic map (
				Kxa => 0.2,
				Kxr => 0.02,
				na => 2.0,
				nr => 2.0,
				ktr => 0.1,
				ktl => 0.1,
				kdm => 0.1,
				kdp => 0.1)
			port map (
				LacI_term => LacI_term,
				Mir1_term => Mir1_term,
				Prot_term => Yfp_term);

	E_Dimer_capacitor : entity Dimer_capacitor(conservative)
			generic map (initial => 1.0)
			port map (
				a => Dimer_term,
				b => Dimer_CELL);

	E_Dimer_resistor : entity Dimer_resistor(conservative)
			generic map (resistance => 1.0/0.01)
			port map (
				a => Dimer_term,
				b => Dimer_CELL);

	E_LuxR_capacitor : entity LuxR_capacitor(conservative)
			generic map (initial => 1.0)
			port map (
				a => LuxR_term,
				b => LuxR_CELL);

	E_LuxR_resistor : entity LuxR_resistor(conservative)
			generic map (resistance => 1.0/0.1)
			port map (
				a => LuxR_term,
				b => LuxR_CELL);

	E_Rfp_capacitor : entity Rfp_capacitor(conservative)
			generic map (initial => 1.0)
			port map (
				a => Rfp_term,
				b => Rfp_CELL);

	E_Rfp_resistor : entity Rfp_resistor(conservative)
			generic map (resistance => 1.0/0.1)
			port map (
				a => Rfp_term,
				b => Rfp_CELL);

	E_Yfp_capacitor : entity Yfp_capacitor(conservative)
			generic map (initial => 1.0)
			port map (
				a => Yfp_term,
				b => Yfp_CELL);

	E_Yfp_resistor : entity Yfp_resistor(conservative)
			generic map (resistance => 1.0/0.1)
			port map (
				a => Yfp_term,
				b => Yfp_CELL);

	E_SubA_capacitor : entity SubA_capacitor(conservative)
			generic map (initial => 1.0)
			port map (
				a => SubA_term,
				b => SubA_CELL);

	break on s_LacI;
	if s_LacI='1' use
	        CLacI == 3.0;
	else
	        CLacI == 0.5;
	end use;
	CMir1 == 1.0;
	s_LacI <= '1',
	'0' after 500 sec;

end architecture Later;
