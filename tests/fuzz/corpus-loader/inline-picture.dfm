object Form1: TForm1
  object Image1: TImage
    Picture.Data = {07544269746D617000000000}
    Transparent = True
  end
end
