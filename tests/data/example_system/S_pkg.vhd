-- One conservative nature per species: concentration across, flux through.
package biological_systems_pkg is

   subtype CONCENTRATION is real tolerance "default_concentration";
   subtype FLUX is real tolerance "default_flux";

   nature LacI is
      CONCENTRATION        across
      FLUX        through
      LacI_REF reference;

   nature TetR is
      CONCENTRATION        across
      FLUX        through
      TetR_REF reference;

   nature Mir1 is
      CONCENTRATION        across
      FLUX        through
      Mir1_REF reference;

   nature Gfp is
      CONCENTRATION        across
      FLUX        through
      Gfp_REF reference;

   nature Gfp_arnm is
      CONCENTRATION        across
      FLUX        through
      Gfp_ARNM_REF reference;

   nature Cro is
      CONCENTRATION        across
      FLUX        through
      Cro_REF reference;

   nature GfpCro is
      CONCENTRATION        across
      FLUX        through
      GfpCro_REF reference;


   alias LacI_CELL is LacI_REF;
   alias TetR_CELL is TetR_REF;
   alias Mir1_CELL is Mir1_REF;
   alias Gfp_CELL is Gfp_REF;
   alias Gfp_ARNM_CELL is Gfp_ARNM_REF;
   alias Cro_CELL is Cro_REF;
   alias GfpCro_CELL is GfpCro_REF;

end package biological_systems_pkg;
